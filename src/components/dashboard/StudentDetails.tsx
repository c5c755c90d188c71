import { useNavigate } from 'react-router-dom';
import { useAppDispatch, useAppSelector } from '../../store/hooks';
import { selectStudent } from '../../store/selectors';
import { FullName } from '../helpers/FullName';
import { useGetClass } from '../helpers/useGetClass';
import Button from '../ui/Button';
import { signOut } from './signOut';
import { studentFields } from './studentFields';
import '../styles/dashboard/StudentDetails.css';

/** The student panel: who is signed in, and the application's only sign-out. */
export function StudentDetails() {
  const student = useAppSelector(selectStudent);
  const dispatch = useAppDispatch();
  const navigate = useNavigate();
  const className = useGetClass(student?.class?.class?.class);
  const fullName = FullName(student);

  return (
    <aside className="student-details">
      <div className="student-details-top">
        <Button className="student-details-logout" onClick={() => void signOut({ navigate, dispatch })}>
          Logout
        </Button>
        <div className="student-details-photo">
          {student?.image ? (
            // A picture that fails to load leaves the plain circle rather than a broken-image mark.
            <img
              src={student.image}
              alt="Student pic"
              onError={(event) => (event.currentTarget.style.visibility = 'hidden')}
            />
          ) : null}
        </div>
        <h3 className="student-details-name">{fullName}</h3>
      </div>
      <div className="student-details-info">
        <h4 className="student-details-heading">Personal Details</h4>
        {studentFields(student, className).map((field) => (
          <div className="student-details-row" key={field.label}>
            <span className="student-details-label">{field.label}</span>
            <span className="student-details-value">{field.value}</span>
          </div>
        ))}
      </div>
    </aside>
  );
}

export default StudentDetails;
