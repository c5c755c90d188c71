import type { OutputAsset, OutputBundle, OutputChunk } from 'rollup';
import type { Plugin } from 'vite';

export interface AssetManifest {
  files: Record<string, string>;
  entrypoints: string[];
}

// Logical name of an emitted asset: its folder and its original name without the hash,
// e.g. static/media/KaTeX_Main-Regular.woff2 or static/css/Login.css.
function logicalName(fileName: string, item: OutputAsset): string {
  const original = item.names?.[0];
  const folder = fileName.slice(0, fileName.lastIndexOf('/') + 1);
  return original ? folder + original.slice(original.lastIndexOf('/') + 1) : fileName;
}

/**
 * The build listing: logical names to served paths for the entry script and its style sheet,
 * their source maps (only those that exist), every lazily loaded chunk, every media file and
 * index.html; and the entry points (style sheets first, then the script).
 */
export function buildAssetManifest(bundle: OutputBundle): AssetManifest {
  const files: Record<string, string> = {};
  const add = (name: string, fileName: string) => {
    files[name in files ? fileName : name] = '/' + fileName;
  };
  const addMap = (name: string, fileName: string) => {
    if (`${fileName}.map` in bundle) add(`${name}.map`, `${fileName}.map`);
  };

  const entry = Object.values(bundle).find((item): item is OutputChunk => item.type === 'chunk' && item.isEntry);
  const entryCss = entry?.viteMetadata ? [...entry.viteMetadata.importedCss] : [];
  entryCss.forEach((css, i) => {
    const name = i === 0 ? 'main.css' : `main.${i}.css`;
    add(name, css);
    addMap(name, css);
  });
  if (entry) {
    add('main.js', entry.fileName);
    addMap('main.js', entry.fileName);
  }

  for (const [fileName, item] of Object.entries(bundle)) {
    if (fileName.endsWith('.map') || fileName === entry?.fileName || entryCss.includes(fileName)) continue;
    if (item.type === 'chunk') {
      const name = `${item.name}.chunk.js`;
      add(name, fileName);
      addMap(name, fileName);
    } else if (fileName.startsWith('static/')) {
      add(logicalName(fileName, item), fileName);
    }
  }
  files['index.html'] = '/index.html';
  return { files, entrypoints: [...entryCss, ...(entry ? [entry.fileName] : [])] };
}

// Writes asset-manifest.json beside index.html.
export function assetManifest(): Plugin {
  return {
    name: 'zama-asset-manifest',
    apply: 'build',
    // Last, so that chunks the bundler drops on the way (a lazily loaded screen's chunk holding
    // only style sheets) are not listed.
    generateBundle: {
      order: 'post',
      handler(_options, bundle) {
        this.emitFile({
          type: 'asset',
          fileName: 'asset-manifest.json',
          source: JSON.stringify(buildAssetManifest(bundle), null, 2) + '\n',
        });
      },
    },
  };
}
