// A long paper's grid shows thousands of answer marks. Asking each of them on every change of the
// store (a selector per mark) costs a little for every mark on every click; here one watch of the
// answer list finds what changed and tells only the marks of those questions. The list keeps the
// subjects, sections and entries a change did not touch, so the walk passes over them by
// identity: its work is one section's entries at most, whatever the paper.
import { useCallback, useSyncExternalStore } from 'react';
import { useAppStore } from './hooks';
import { selectAnswerAt, selectResponses } from './selectors';
import type { AppStore } from './Store';
import type { ResponseList } from './types';

type Listener = () => void;
type Listeners = Map<string, Set<Listener>>;

const keyOf = (subject: number, section: number, question: number) => `${subject}/${section}/${question}`;

/** Calls `changed` with the key of every position whose entry differs between the two lists. */
export function changedPositions(before: ResponseList, after: ResponseList, changed: (key: string) => void): void {
  for (let s = 0; s < Math.max(before.length, after.length); s += 1) {
    const a = before[s];
    const b = after[s];
    if (a === b) continue;
    for (let c = 0; c < Math.max(a?.length ?? 0, b?.length ?? 0); c += 1) {
      const x = a?.[c];
      const y = b?.[c];
      if (x === y) continue;
      for (let q = 0; q < Math.max(x?.length ?? 0, y?.length ?? 0); q += 1) {
        if (x?.[q] !== y?.[q]) changed(keyOf(s, c, q));
      }
    }
  }
}

const watches = new WeakMap<AppStore, Listeners>();

/** The store's one watch of its answer list, started when first asked for. */
function listenersOf(store: AppStore): Listeners {
  const known = watches.get(store);
  if (known) return known;
  const listeners: Listeners = new Map();
  let last = selectResponses(store.getState());
  store.subscribe(() => {
    const now = selectResponses(store.getState());
    if (now === last) return;
    const before = last;
    last = now;
    changedPositions(before, now, (key) => listeners.get(key)?.forEach((listener) => listener()));
  });
  watches.set(store, listeners);
  return listeners;
}

/** The stored answer at a position (as selectAnswerAt), redrawn only when that answer changes. */
export function useAnswerAt(subject: number, section: number, question: number) {
  const store = useAppStore();
  const subscribe = useCallback(
    (listener: Listener) => {
      const listeners = listenersOf(store);
      const key = keyOf(subject, section, question);
      let set = listeners.get(key);
      if (!set) listeners.set(key, (set = new Set()));
      set.add(listener);
      return () => {
        set.delete(listener);
        if (set.size === 0) listeners.delete(key);
      };
    },
    [store, subject, section, question],
  );
  return useSyncExternalStore(subscribe, () => selectAnswerAt(store.getState(), subject, section, question));
}
