// The browser journeys' kit (see README.md): one import for a journey file.
export * from './admin';
export * from './axe';
export * from './browser';
export * from './console';
export * from './demo';
export * from './eventually';
export * from './graphql';
export * from './journey';
export * from './notices';
export * from './page';
export * from './records';
export * from './screens';
export * from './sentOperations';
export * from './server';
export * from './shots';
export * from './storage';
