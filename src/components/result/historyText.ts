// The texts of the results history: dates, the not-yet-released line and paper titles.
import { NameCase } from '../helpers/NameCase';

const WHEN_OPTIONS: Intl.DateTimeFormatOptions = {
  weekday: 'short',
  day: 'numeric',
  month: 'short',
  hour: 'numeric',
  minute: '2-digit',
};

// A formatter is costly to build and a long history formats hundreds of dates: one per locale.
const formatters = new Map<string, Intl.DateTimeFormat>();
function formatterFor(locale?: string): Intl.DateTimeFormat {
  const key = locale ?? '';
  let formatter = formatters.get(key);
  if (!formatter) {
    formatter = new Intl.DateTimeFormat(locale, WHEN_OPTIONS);
    formatters.set(key, formatter);
  }
  return formatter;
}

/**
 * A date and time in the computer's own locale (or `locale`), without the year: short weekday,
 * day, short month, hour and two-digit minutes. No date, or one that cannot be read, gives ''.
 */
export function when(date: string | number | null | undefined, locale?: string): string {
  if (date === null || date === undefined || date === '') return '';
  const parsed = new Date(date);
  if (Number.isNaN(parsed.getTime())) return '';
  return formatterFor(locale).format(parsed);
}

/** The line for a paper whose results are not out yet. */
export function heldText(releasesOn: string | null | undefined, locale?: string): string {
  const date = when(releasesOn, locale);
  return date ? `Results come out ${date}.` : "Your school hasn't released the results yet.";
}

const present = (text: string | null | undefined): text is string => typeof text === 'string' && text.trim() !== '';

/** "Exam Name - Paper Name", or the exam name alone; "Exam" when the exam has no name. */
export function paperTitle(examName: string | null | undefined, paperName: string | null | undefined): string {
  const exam = NameCase(present(examName) ? examName : 'Exam');
  return present(paperName) ? `${exam} - ${NameCase(paperName)}` : exam;
}

/** "Handed in {date}". */
export const handedInText = (submittedAt: string | null | undefined, locale?: string) =>
  `Handed in ${when(submittedAt, locale)}`;

/** A percentage as the list shows it: at most two decimals, then a percent sign. */
export const percentText = (p: number) => `${Number(p.toFixed(2))}%`;
