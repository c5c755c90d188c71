import { useEffect, useRef } from 'react';
import useInternetStatus from './useInternetStatus';

/**
 * Installed once by the application root: connects the live channel again when the
 * network comes back (offline → online) and the channel is not connected. This is
 * the only way back after the library gave up reconnecting by itself. The channel's
 * module is asked for only then (it is loaded by that time: the page opens the channel
 * once its first screen is drawn).
 */
export function useSocketReconnectOnOnline(): void {
  const online = useInternetStatus();
  // Starts as the opposite of the prober's first flag.
  const wasOffline = useRef<boolean>(!online);

  useEffect(() => {
    const cameBack = online && wasOffline.current;
    wasOffline.current = !online;
    if (!cameBack) return;
    import('../query/socket')
      .then(({ getSocket }) => {
        const socket = getSocket();
        if (!socket.connected) socket.connect();
      })
      .catch((error: unknown) => console.error('Error opening the live channel:', error));
  }, [online]);
}

export default useSocketReconnectOnOnline;
