import { Link } from 'react-router-dom';
import { ChevronRight, MonitorPlay, Sparkles } from 'lucide-react';
import '../styles/dashboard/WelcomeBanner.css';

/** The greeting and the two optional practice entries. */
export function WelcomeBanner() {
  return (
    <section className="welcome-banner">
      <div className="welcome-banner-text">
        <h2>Good Day!</h2>
        <p>You are almost ready to take the test. Read the instructions carefully before continuing.</p>
      </div>
      <div className="welcome-banner-practice">
        <span className="welcome-banner-label">Get ready first (optional)</span>
        <div className="welcome-banner-links">
          <Link to="/practice" className="welcome-banner-link welcome-banner-link-outline">
            <MonitorPlay aria-hidden="true" className="welcome-banner-icon" />
            <span className="welcome-banner-link-text">
              <strong>Take the interface tutorial</strong>
              <small>A short walk through the exam screen</small>
            </span>
            <ChevronRight aria-hidden="true" className="welcome-banner-chevron" />
          </Link>
          <Link to="/practice-setup" className="welcome-banner-link welcome-banner-link-filled">
            <Sparkles aria-hidden="true" className="welcome-banner-icon" />
            <span className="welcome-banner-link-text">
              <strong>Generate a practice exam</strong>
              <small>Pick a subject and practise. Nothing is saved</small>
            </span>
            <ChevronRight aria-hidden="true" className="welcome-banner-chevron" />
          </Link>
        </div>
      </div>
    </section>
  );
}

export default WelcomeBanner;
