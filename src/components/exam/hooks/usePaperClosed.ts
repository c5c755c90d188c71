import { useMemo } from 'react';
import { shallowEqual, useAppSelector } from '../../../store/hooks';
import { paperClosed, storeFacts, type PaperClosed, type PaperFacts } from '../logic/paperClosed';

/** The paper's closed state as drawn: the store's facts watched, the screen's own given. */
export function usePaperClosed(own: Pick<PaperFacts, 'handingIn' | 'refusedForTime'>): PaperClosed {
  const facts = useAppSelector(storeFacts, shallowEqual);
  const { handingIn, refusedForTime } = own;
  return useMemo(() => paperClosed({ ...facts, handingIn, refusedForTime }), [facts, handingIn, refusedForTime]);
}
