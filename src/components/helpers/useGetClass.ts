import { useAppSelector } from '../../store/hooks';
import { selectSchoolClasses } from '../../store/selectors';
import { NameCase } from './NameCase';

/** The signed-in student's school's class name at `index`, in class-name casing; "" when there is none. */
export function useGetClass(index?: number | string | null): string {
  const classes = useAppSelector(selectSchoolClasses);
  if (index === undefined || index === null || !Array.isArray(classes)) return '';
  const name = classes[Number(index)];
  if (typeof name !== 'string' || name === '') return '';
  return NameCase(name, true);
}

export default useGetClass;
