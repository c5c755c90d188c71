import { flushResponsesWrite } from './pendingResponses';
import { applyWrites, type StorageWrite } from './storageWrites';

export { jsonText, type StorageWrite } from './storageWrites';

/**
 * Applies the writes all together or not at all (see applyWrites). An answer list still waiting
 * for its write goes first, so storage takes the changes in the order the store made them.
 */
export function writeTogether(writes: readonly StorageWrite[]): void {
  flushResponsesWrite();
  applyWrites(writes);
}
