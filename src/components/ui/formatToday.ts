export const MONTH_NAMES = [
  'January',
  'February',
  'March',
  'April',
  'May',
  'June',
  'July',
  'August',
  'September',
  'October',
  'November',
  'December',
] as const;

const WEEKDAYS = ['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday'];

/** "Fri, December 11": weekday, month and day of the local date. */
export function formatToday(date: Date = new Date()): string {
  return `${WEEKDAYS[date.getDay()].slice(0, 3)}, ${MONTH_NAMES[date.getMonth()]} ${date.getDate()}`;
}
