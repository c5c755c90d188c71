import { NameCase } from './NameCase';

interface Named {
  firstName?: string | null;
  lastName?: string | null;
}

/** "Ada Lovelace" from a student record; "Nill" when the record has no name at all. */
export function FullName(student?: Named | null): string {
  const parts = [student?.firstName, student?.lastName].filter((part): part is string => !!part);
  return NameCase(parts.length ? parts.join(' ') : null);
}

export default FullName;
