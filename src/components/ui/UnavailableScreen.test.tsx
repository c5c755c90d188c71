import { fireEvent, screen } from '@testing-library/react';
import { Route, Routes } from 'react-router-dom';
import { renderWithProviders } from '../../test/renderWithProviders';
import Settings from '../settings/Settings';

// The window has no browser controls: a screen that is not built yet must still lead back.
describe.each([['Settings', Settings]])('the %s route before its screen exists', (title, Screen) => {
  it('says so and leads back to the dashboard', () => {
    renderWithProviders(
      <Routes>
        <Route path="/somewhere" element={<Screen />} />
        <Route path="/dashboard" element={<p>dashboard</p>} />
      </Routes>,
      { route: '/somewhere' },
    );
    expect(screen.getByRole('heading', { name: title })).toBeInTheDocument();
    expect(screen.getByText('This part of ZAMA CBT is not available in this version yet.')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Back to dashboard' }));
    expect(screen.getByText('dashboard')).toBeInTheDocument();
  });
});
