// A tiny PNG encoder for the demo images (RGB, no external packages).
import zlib from 'node:zlib';

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const len = Buffer.alloc(4);
  len.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([len, body, crc]);
}

/** Encodes width × height pixels given by pixel(x, y) → [r, g, b]. */
export function encodePng(width, height, pixel) {
  const raw = Buffer.alloc((width * 3 + 1) * height);
  let o = 0;
  for (let y = 0; y < height; y += 1) {
    raw[o++] = 0; // filter: none
    for (let x = 0; x < width; x += 1) {
      const [r, g, b] = pixel(x, y);
      raw[o++] = r;
      raw[o++] = g;
      raw[o++] = b;
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // bit depth
  header[9] = 2; // colour type: RGB
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(raw)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

export const pngDataUrl = (png) => `data:image/png;base64,${png.toString('base64')}`;

/** A right-angled triangle on a pale background, for a geometry question. */
export function trianglePng() {
  const w = 120;
  const h = 80;
  return encodePng(w, h, (x, y) => {
    const inside = x >= 10 && y <= 70 && y >= 10 && (x - 10) * 60 <= (y - 10) * 100;
    const edge = inside && (x <= 11 || y >= 69 || Math.abs((x - 10) * 60 - (y - 10) * 100) < 90);
    if (edge) return [13, 35, 28];
    if (inside) return [74, 192, 152];
    return [245, 248, 246];
  });
}

/** A school logo: an amber disc on dark green. */
export function logoPng() {
  const s = 64;
  return encodePng(s, s, (x, y) => ((x - 32) ** 2 + (y - 32) ** 2 < 22 ** 2 ? [245, 158, 11] : [13, 35, 28]));
}
