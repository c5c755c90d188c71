import { useEffect } from 'react';

/**
 * The browser's Back never leaves this screen: one entry pushed on entering (not on every
 * drawing: each push costs milliseconds on a long paper), and the page's back handler pushes
 * the address again. The handler stays when the screen is left, as on the other guarded screens.
 */
export function useBackGuard() {
  useEffect(() => {
    window.history.pushState(window.history.state, '', window.location.href);
    window.onpopstate = () => {
      window.history.pushState(window.history.state, '', window.location.href);
    };
  }, []);
}
