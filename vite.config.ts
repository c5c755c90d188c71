import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { assetManifest } from './scripts/vite/assetManifest';
import { appVersion } from './scripts/vite/appVersion';

// The built page is compiled into the host's asset table, so file names follow the
// static/js, static/css and static/media layout with a content hash in every name.
export default defineConfig({
  plugins: [react(), assetManifest()],
  envPrefix: 'REACT_APP_',
  // Apollo Client runs in its development mode unless told otherwise: every result deep-frozen
  // and extra checks, about a third of the time a long paper's download spends in the client.
  // The tests (their own configuration) keep the development mode and its checks.
  define: { 'globalThis.__DEV__': JSON.stringify(false), ...appVersion() },
  server: { port: 3001, strictPort: true },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    sourcemap: true,
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 1500,
    rollupOptions: {
      output: {
        entryFileNames: 'static/js/main.[hash:8].js',
        chunkFileNames: 'static/js/[name].[hash:8].chunk.js',
        assetFileNames: (info) => {
          const name = info.names?.[0] ?? info.name ?? '';
          if (name.endsWith('.css')) return 'static/css/[name].[hash:8][extname]';
          return 'static/media/[name].[hash:8][extname]';
        },
      },
    },
  },
});
