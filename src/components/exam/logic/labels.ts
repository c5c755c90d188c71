import NameCase from '../../helpers/NameCase';
import type { Question, Section, SubjectBlock } from '../../../store/types';

export const sectionLabel = (section: Section | undefined, index: number) =>
  NameCase(section?.name ? section.name : `Section ${index + 1}`);

/** "Maths - Gp": short subject name, then the paper's initials. */
export function subjectTabLabel(paper: SubjectBlock): string {
  const name = NameCase(paper?.subject?.name, true);
  const initials =
    typeof paper?.paper === 'string' && paper.paper.trim() !== ''
      ? NameCase(
          paper.paper
            .split(' ')
            .filter(Boolean)
            .map((word: string) => word[0].toUpperCase())
            .join(''),
        )
      : NameCase(undefined as unknown as string);
  return `${name} - ${initials}`;
}

/** Grid heading, shown in capitals: short subject name, a hyphen, the paper name. */
export const gridHeading = (paper: SubjectBlock) =>
  `${NameCase(paper?.subject?.name, true)} - ${NameCase(paper?.paper)}`;

export function electiveNotice(section: Section | undefined): string | null {
  const pool = (section?.questions ?? []).filter((q: Question) => q?.compulsory === false).length;
  const required = Number(section?.electiveAnswerCount) || 0;
  if (pool === 0 || required <= 0) return null;
  return `This section has ${pool} elective questions — you only need to answer ${required}; your best ${required} scores will count.`;
}

/** At or below this many seconds left the countdown is drawn in its warning colour. */
export const LITTLE_TIME_SECS = 600;
export const isLittleTimeLeft = (seconds: number | null | undefined) => (Number(seconds) || 0) <= LITTLE_TIME_SECS;

/** Hours, then minutes without a leading zero, then two-digit seconds: 3725 → "1:2:05". */
export function formatTimeLeft(totalSeconds: number): string {
  const t = Math.max(0, Math.floor(Number(totalSeconds) || 0));
  const hours = Math.floor(t / 3600);
  const minutes = Math.floor((t % 3600) / 60);
  const seconds = t % 60;
  return `${hours}:${minutes}:${seconds < 10 ? '0' : ''}${seconds}`;
}
