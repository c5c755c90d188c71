import { useEffect } from 'react';

// Keeps the browser's Back on the screen that installs it. Each drawing pushes the
// current address again, and one page-wide popstate handler pushes it once more after
// every Back. The handler is the same function every time, so it is added only once,
// and it stays after the screen is left (the exam screens install the same one).

function pushCurrentAddress() {
  window.history.pushState(window.history.state, '', window.location.href);
}

export function useBackNavigationLock(): void {
  useEffect(() => {
    pushCurrentAddress();
    window.addEventListener('popstate', pushCurrentAddress);
  });
}

export default useBackNavigationLock;
