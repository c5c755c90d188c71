/** Year and month (1-12) of a date of birth, read from the text itself when it starts with YYYY-MM. */
function birthYearMonth(dob: string | number | Date): [number, number] | null {
  if (typeof dob === 'string') {
    const match = /^(\d{4})-(\d{2})/.exec(dob.trim());
    if (match) return [Number(match[1]), Number(match[2])];
    if (/^-?\d+$/.test(dob.trim())) dob = Number(dob);
  }
  const date = dob instanceof Date ? dob : new Date(dob);
  if (Number.isNaN(date.getTime())) return null;
  return [date.getFullYear(), date.getMonth() + 1];
}

/**
 * Age in whole years: this year minus the birth year, less one while the birth month
 * is still ahead (the day of the month is not considered). Null for a missing or
 * unreadable date, so a screen shows nothing rather than "NaN".
 */
export function GetAge(dob?: string | number | Date | null, now: Date = new Date()): number | null {
  if (dob === undefined || dob === null || dob === '') return null;
  const birth = birthYearMonth(dob);
  if (!birth) return null;
  const [year, month] = birth;
  let age = now.getFullYear() - year;
  if (now.getMonth() + 1 < month) age -= 1;
  return age;
}

export default GetAge;
