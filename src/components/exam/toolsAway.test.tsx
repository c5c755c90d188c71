// The calculator and the notes pad lie outside the inert paper: whenever the paper is locked
// they are put away, also once the time is up with no cover left on top (the automatic hand-in
// failed and its dialog was put away), when nothing else would stop them being used.
import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import { MotionGlobalConfig } from 'framer-motion';
import { beforeAll, expect, it, vi } from 'vitest';
import { setExam } from '../../store/ExamStore';
import { resetStatus } from '../../store/PortalStore';
import { paper } from '../../test/fixtures';
import { fakeApi, mountExam, permanent, storeExam } from '../../test/examTestKit';

beforeAll(() => {
  MotionGlobalConfig.skipAnimations = true;
});

const tools = () => screen.queryAllByRole('dialog', { name: /^(Scientific Calculator|Notes)$/ });

it('time up with automatic hand-in, the refused hand-in dialog put away: the tools stay away', async () => {
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  storeExam(paper([[1]]), {}, 300);
  const { api, sent, outcomes } = fakeApi();
  const { store } = mountExam(api);
  fireEvent.click(screen.getByRole('button', { name: 'Open Calculator' }));
  fireEvent.click(screen.getByRole('button', { name: 'Open Notes' }));
  await waitFor(() => expect(tools()).toHaveLength(2), { timeout: 10_000 });

  outcomes.submit.push(permanent('Your submission could not be processed.', 'CONFLICT'));
  act(() => void store.dispatch(setExam({ ...store.getState().exam.exam, time: 0 })));
  await waitFor(() => expect(store.getState().status.notify).toBe(true));
  expect(sent.submit).toHaveLength(1);
  await waitFor(() => expect(tools()).toEqual([]));

  act(() => void store.dispatch(resetStatus()));
  await act(async () => {});
  expect(screen.queryByRole('alertdialog')).toBeNull();
  expect(tools()).toEqual([]);
});
