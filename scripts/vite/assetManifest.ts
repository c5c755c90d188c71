import type { Plugin } from 'vite';

// Writes asset-manifest.json: logical names to served paths, and the entry points,
// in the shape the page's build listing has always had.
export function assetManifest(): Plugin {
  return {
    name: 'zama-asset-manifest',
    apply: 'build',
    generateBundle(_options, bundle) {
      const files: Record<string, string> = {};
      const entrypoints: string[] = [];
      for (const [fileName, item] of Object.entries(bundle)) {
        if (fileName.endsWith('.map')) continue;
        const served = '/' + fileName;
        if (item.type === 'chunk' && item.isEntry) {
          files['main.js'] = served;
          files['main.js.map'] = served + '.map';
          entrypoints.push(fileName);
        } else if (item.type === 'chunk') {
          files[fileName.replace(/^static\/js\//, '').replace(/\.[0-9a-zA-Z_-]{8}\.chunk\.js$/, '.chunk.js')] = served;
        } else if (fileName.startsWith('static/css/') && !files['main.css']) {
          files['main.css'] = served;
          files['main.css.map'] = served + '.map';
          entrypoints.unshift(fileName);
        } else if (fileName.startsWith('static/')) {
          files[fileName] = served;
        }
      }
      files['index.html'] = '/index.html';
      this.emitFile({
        type: 'asset',
        fileName: 'asset-manifest.json',
        source: JSON.stringify({ files, entrypoints }, null, 2) + '\n',
      });
    },
  };
}
