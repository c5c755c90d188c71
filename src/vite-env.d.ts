/// <reference types="vite/client" />

interface ImportMetaEnv {
  readonly REACT_APP_SERVER?: string;
  readonly REACT_APP_SOCKET_SERVER?: string;
  readonly REACT_APP_PROBE_PRIMARY?: string;
  readonly REACT_APP_PROBE_FALLBACK?: string;
}

interface ImportMeta {
  readonly env: ImportMetaEnv;
}

/** The project's version (package.json's), compiled in by the build. */
declare const __APP_VERSION__: string;
