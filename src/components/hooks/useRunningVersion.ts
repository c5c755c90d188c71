import { useEffect, useState } from 'react';
import { APP_VERSION } from '../../config';
import { invoke, isHost } from '../../host/bridge';

/**
 * The version of the application that is running: inside the host, the host's own
 * (`plugin:app|version`); in a plain browser, the version the page was built as. The built
 * version is shown until the host answers, and kept if it cannot.
 */
export function useRunningVersion(): string {
  const [version, setVersion] = useState(APP_VERSION);
  useEffect(() => {
    if (!isHost()) return;
    let live = true;
    invoke<string>('plugin:app|version').then(
      (running) => {
        if (live && typeof running === 'string' && running) setVersion(running);
      },
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, []);
  return version;
}
