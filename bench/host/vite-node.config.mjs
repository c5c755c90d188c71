// vite-node's settings for the window benches (they import the window tests' WebDriver client,
// written in TypeScript): nothing of the page's build, and no file watching, which the benches
// never need and which a busy machine may have no watches left for.
export default { configFile: false, plugins: [], server: { watch: null } };
