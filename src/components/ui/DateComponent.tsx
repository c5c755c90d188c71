import { CalendarDays } from 'lucide-react';
import { formatToday } from './formatToday';
import '../styles/ui/DateComponent.css';

/** Today's date line, for example "Fri, December 11". */
export function DateComponent({ className }: { className?: string }) {
  return (
    <div className={className ? `date-component ${className}` : 'date-component'}>
      <CalendarDays aria-hidden="true" className="date-component-icon" />
      <span className="date-component-text">{formatToday()}</span>
    </div>
  );
}

export default DateComponent;
