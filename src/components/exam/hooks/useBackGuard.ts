import { useEffect } from 'react';

/** The browser's Back never leaves this screen: each render and each Back re-push the address. */
export function useBackGuard() {
  useEffect(() => {
    window.history.pushState(window.history.state, '', window.location.href);
    window.onpopstate = () => {
      window.history.pushState(window.history.state, '', window.location.href);
    };
  });
}
