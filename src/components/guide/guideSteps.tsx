import type { ComponentType } from 'react';
import { NavigationSnippet, SampleQuestionSnippet, TimerSnippet, ViolationSnippet } from './GuideSnippets';

export interface GuideStep {
  title: string;
  body: string;
  Illustration: ComponentType | null;
}

export const GUIDE_STEPS: readonly GuideStep[] = [
  {
    title: 'Welcome to the CBT exam',
    body: 'This short guide walks you through the exam interface before you sit a real assessment. It only takes a minute.',
    Illustration: null,
  },
  {
    title: 'Navigating questions',
    body: "Use the question list to jump between questions, or the Next/Previous buttons. Some exams don't allow going back once you move on — check the rules on the briefing page before you begin.",
    Illustration: NavigationSnippet,
  },
  {
    title: 'Answering & flagging',
    body: 'Select your answer for multiple-choice questions, or type your response for written questions. You can mark a question to review later before submitting.',
    Illustration: SampleQuestionSnippet,
  },
  {
    title: 'Timer & submitting',
    body: "A countdown timer runs once you click Begin Exam on the briefing page. Submit manually when you're done, or the exam auto-submits when time runs out.",
    Illustration: TimerSnippet,
  },
  {
    title: 'Exam rules',
    body: 'Switching tabs, copying/pasting, or leaving fullscreen may be recorded as a violation, depending on what your school has enabled. The briefing page lists exactly which rules apply to your exam.',
    Illustration: ViolationSnippet,
  },
];
