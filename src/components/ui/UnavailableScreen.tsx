import { useNavigate } from 'react-router-dom';
import '../styles/ui/UnavailableScreen.css';

interface UnavailableScreenProps {
  title: string;
}

/**
 * Stands in for a screen this version of the app does not have yet. The window has no
 * browser controls, so a blank page here would leave the student stranded: this one says
 * so plainly and leads back to the dashboard.
 */
export function UnavailableScreen({ title }: UnavailableScreenProps) {
  const navigate = useNavigate();
  return (
    <main className="unavailable-screen">
      <div className="unavailable-screen-card">
        <h1>{title}</h1>
        <p>This part of ZAMA CBT is not available in this version yet.</p>
        <button
          type="button"
          className="unavailable-screen-back"
          onClick={() => navigate('/dashboard', { replace: true })}
        >
          Back to dashboard
        </button>
      </div>
    </main>
  );
}

export default UnavailableScreen;
