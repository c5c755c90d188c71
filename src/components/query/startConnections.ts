// What the page opens once its first screen is on screen: the live channel (kept for the page's
// whole life) and the GraphQL client. Both stay out of what the first screen needs to be drawn.
import { loadGraphQL } from './loadGraphQL';

let started = false;

export function startConnections(): void {
  if (started) return;
  started = true;
  loadGraphQL().catch((error: unknown) => console.error('Error loading the server client:', error));
  import('./socket')
    .then(({ getSocket }) => getSocket())
    .catch((error: unknown) => console.error('Error opening the live channel:', error));
}
