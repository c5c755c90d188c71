import { NameCase } from '../helpers/NameCase';

export interface ReviewItem {
  id?: string;
  subjectName?: string | null;
  paper?: string | null;
  sectionName?: string | null;
  number?: number | string | null;
  question?: string | null;
  questionType?: string | null;
  options?: string[] | null;
  studentAnswer?: string | null;
  answered?: boolean | null;
  correctAnswer?: string | null;
  explanation?: string | null;
  feedback?: string | null;
  isCorrect?: boolean | null;
  score?: number | null;
  maxScore?: number | null;
  pending?: boolean | null;
}

export type ReviewStatus = 'pending' | 'unanswered' | 'right' | 'wrong' | 'answered';
export type ReviewFilter = 'all' | 'wrong' | 'right' | 'unanswered' | 'pending';

export function reviewStatus(item: ReviewItem): ReviewStatus {
  if (item.pending === true) return 'pending';
  if (item.answered === false) return 'unanswered';
  if (item.isCorrect === true) return 'right';
  if (item.isCorrect === false) return 'wrong';
  return 'answered';
}

export interface ReviewTab {
  filter: ReviewFilter;
  label: string;
  count: number;
}

/** "All", then "Wrong" and "Correct" when anything is marked, "Not answered", and "Waiting for teacher" when needed. */
export function reviewTabs(items: readonly ReviewItem[]): ReviewTab[] {
  const counts = { right: 0, wrong: 0, unanswered: 0, pending: 0, answered: 0 };
  for (const item of items) counts[reviewStatus(item)]++;
  const marked = items.some((i) => i.isCorrect !== null && i.isCorrect !== undefined);
  const tabs: ReviewTab[] = [{ filter: 'all', label: 'All', count: items.length }];
  if (marked)
    tabs.push(
      { filter: 'wrong', label: 'Wrong', count: counts.wrong },
      { filter: 'right', label: 'Correct', count: counts.right },
    );
  tabs.push({ filter: 'unanswered', label: 'Not answered', count: counts.unanswered });
  if (counts.pending > 0) tabs.push({ filter: 'pending', label: 'Waiting for teacher', count: counts.pending });
  return tabs;
}

export function filterReview(items: readonly ReviewItem[], filter: ReviewFilter): ReviewItem[] {
  return filter === 'all' ? items.slice() : items.filter((i) => reviewStatus(i) === filter);
}

export interface ReviewSectionGroup {
  title: string | null;
  items: ReviewItem[];
}

export interface ReviewPaperGroup {
  title: string | null;
  sections: ReviewSectionGroup[];
}

/**
 * Papers (same subject and paper) and their sections, in the order they first appear. A paper's
 * title shows when there are several papers or it has several sections; a section's title only
 * when its paper has several sections.
 */
export function groupReview(items: readonly ReviewItem[]): ReviewPaperGroup[] {
  const papers = new Map<string, { item: ReviewItem; sections: Map<string, ReviewItem[]> }>();
  for (const item of items) {
    const paperKey = JSON.stringify([item.subjectName ?? null, item.paper ?? null]);
    let paper = papers.get(paperKey);
    if (!paper) papers.set(paperKey, (paper = { item, sections: new Map() }));
    const sectionKey = item.sectionName ?? '';
    const list = paper.sections.get(sectionKey) ?? [];
    list.push(item);
    paper.sections.set(sectionKey, list);
  }
  const several = papers.size > 1;
  return [...papers.values()].map(({ item, sections }) => {
    const manySections = sections.size > 1;
    const title = `${item.subjectName ? NameCase(item.subjectName) : 'Exam'}${item.paper ? ` - ${NameCase(item.paper)}` : ''}`;
    return {
      title: several || manySections ? title : null,
      sections: [...sections.entries()].map(([name, list]) => ({
        title: manySections ? NameCase(name) : null,
        items: list,
      })),
    };
  });
}

/** Markup-free, whitespace-collapsed text used to match answers to options. */
export function plainText(html: string): string {
  return html
    .replace(/<[^>]*>/g, ' ')
    .replace(/\s+/g, ' ')
    .trim();
}

/** Whether an option is the given answer; a missing answer or option never matches. */
export function optionMatches(option: string | null | undefined, answer: string | null | undefined): boolean {
  if (option === null || option === undefined || answer === null || answer === undefined) return false;
  return plainText(String(option)) === plainText(String(answer));
}

/** "1/1 mark", "0/2 marks"; null unless both figures are present. */
export function marksText(score: number | null | undefined, maxScore: number | null | undefined): string | null {
  if (score === null || score === undefined || maxScore === null || maxScore === undefined) return null;
  return `${score}/${maxScore} mark${maxScore === 1 ? '' : 's'}`;
}

/** A, B, C, … for option positions. */
export function optionLetter(index: number): string {
  return String.fromCharCode(65 + index);
}
