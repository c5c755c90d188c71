import { NameCase } from '../../helpers/NameCase';
import type { ExamRecord, StudentRecord } from '../../../store/types';

/** School logo and name, with the exam's name and paper type below. */
export function BriefingHeader({ exam, student }: { exam: ExamRecord; student: StudentRecord }) {
  const logo = student?.school?.branding?.logo;
  const schoolName = student?.school?.name;
  return (
    <header className="briefing-header">
      {logo ? <img className="briefing-header-logo" src={logo} alt="school logo" /> : null}
      <div>
        <div className="briefing-header-school">{schoolName ? NameCase(schoolName) : ''}</div>
        <div className="briefing-header-exam">
          {NameCase(exam.name)}
          {exam.type ? ` · ${NameCase(exam.type)}` : ''}
        </div>
      </div>
    </header>
  );
}

export default BriefingHeader;
