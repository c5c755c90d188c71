import { Extension } from '@tiptap/core';
import { Plugin, PluginKey } from '@tiptap/pm/state';
import { countText } from './countText';

/** Marks the transaction that loads the caller's value, which the guard never refuses. */
export const CALLER_VALUE_META = 'richEditorCallerValue';

export interface LimitGuardSettings {
  /** Read at each change: the editor's current settings. */
  current: () => { readOnly?: boolean; max?: number; onLimitExceeded?: (limit: number) => void };
}

/**
 * Refuses a change while read-only, and one that would take the text past the character limit
 * (deletions are always allowed); a refusal for the limit is reported after the change is dropped.
 */
export function limitGuard({ current }: LimitGuardSettings) {
  return Extension.create({
    name: 'characterLimitGuard',
    addProseMirrorPlugins() {
      return [
        new Plugin({
          key: new PluginKey('characterLimitGuard'),
          filterTransaction: (tr, editorState) => {
            const settings = current();
            if (settings.readOnly && tr.docChanged && !tr.getMeta(CALLER_VALUE_META)) return false;
            const limit = settings.max;
            if (typeof limit !== 'number' || !tr.docChanged || tr.getMeta(CALLER_VALUE_META)) return true;
            const after = countText(tr.doc).char;
            if (after <= limit || after <= countText(editorState.doc).char) return true;
            queueMicrotask(() => current().onLimitExceeded?.(limit));
            return false;
          },
        }),
      ];
    },
  });
}
