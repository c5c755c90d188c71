// The written-answer editor after storage refused the answer it reported: the store keeps the
// answer as stored (its value for the editor does not change at all), and the editor must show
// that stored answer again, not the refused text.
import { act, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Editor } from '@tiptap/react';
import { ANSWER_NOT_STORED } from '../../store/answerNotStored';
import { makeStore } from '../../store/Store';
import { paper } from '../../test/fixtures';
import { fakeApi, mountExam, storeExam } from '../../test/examTestKit';

afterEach(() => vi.restoreAllMocks());

/** One written question, answered `stored` beforehand (null: never answered). */
async function writtenQuestion(stored: string | null) {
  storeExam(paper([[1]], () => ({ questionType: 'ESSAY', options: [] })));
  if (stored !== null) {
    const responses = JSON.parse(localStorage.getItem('responses')!);
    responses[0][0][0].answer = stored;
    localStorage.setItem('responses', JSON.stringify(responses));
  }
  const { store } = mountExam(fakeApi().api);
  const box = await screen.findByRole('textbox', { name: 'Answer to question 1' }, { timeout: 15000 });
  // The editor keeps its instance on its element.
  const editor = (box as HTMLElement & { editor: Editor }).editor;
  return { store, box, editor };
}

/** From now on local storage refuses the answers, as a full disk does. */
function refuseAnswers() {
  const write = Storage.prototype.setItem;
  vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, key, value) {
    if (key === 'responses' || key === 'recentAnswers') throw new DOMException('full', 'QuotaExceededError');
    write.call(this, key, value);
  });
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
}

describe('the answer editor after a refused write', () => {
  it.each([
    ['never answered before', null, '', ''],
    ['answered before', '<p>ab</p>', 'ab', '<p>ab</p>'],
  ])('%s: shows the stored answer again, the refused text gone', async (_label, stored, text, answer) => {
    const { store, box, editor } = await writtenQuestion(stored);
    refuseAnswers();
    act(() => {
      editor.commands.insertContent('refused words');
    });
    expect(store.getState().notification.message).toBe(ANSWER_NOT_STORED);
    expect(store.getState().exam.responses[0][0][0].answer).toBe(stored);
    await waitFor(() => expect(box.textContent).toBe(text));
    expect(editor.isEmpty ? '' : editor.getHTML()).toBe(answer);
  });

  it('a change the store kept stays as typed, with the caret where the writer left it', async () => {
    const { store, box, editor } = await writtenQuestion('<p>ab</p>');
    act(() => {
      // At the end of "ab" (the paragraph opens at 0, its text starts at 1).
      editor.commands.setTextSelection(3);
      editor.commands.insertContent('c');
    });
    // What a store started now (a reload) finds.
    expect(makeStore().getState().exam.responses[0][0][0].answer).toBe('<p>abc</p>');
    expect(store.getState().exam.responses[0][0][0].answer).toBe('<p>abc</p>');
    expect(box.textContent).toBe('abc');
    expect(editor.state.selection.from).toBe(4);
  });
});
