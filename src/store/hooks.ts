import { useCallback } from 'react';
import { useDispatch, useSelector, useStore } from 'react-redux';
import type { AppDispatch, AppStore, RootState } from './Store';

// Screens use these, never the untyped react-redux hooks.
export const useAppDispatch = useDispatch.withTypes<AppDispatch>();
export const useAppSelector = useSelector.withTypes<RootState>();
export const useAppStore = useStore.withTypes<AppStore>();
/** For a selector that returns a new object of the same fields each time. */
export { shallowEqual } from 'react-redux';

/** Applies a selector of store/selectors.ts to the store as it is now. */
export type StoreReader = <T>(selector: (state: RootState) => T) => T;

/**
 * For timers and handlers that run after the render that set them up: `read(selectX)` gives the
 * store's current value, where a value captured at render time could be stale. Stable for the
 * store's life.
 */
export function useStoreReader(): StoreReader {
  const store = useAppStore();
  return useCallback(<T>(selector: (state: RootState) => T) => selector(store.getState()), [store]);
}
