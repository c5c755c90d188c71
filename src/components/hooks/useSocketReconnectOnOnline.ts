import { useEffect, useRef } from 'react';
import { getSocket } from '../query/socket';
import useInternetStatus from './useInternetStatus';

/**
 * Installed once by the application root: connects the live channel again when the
 * network comes back (offline → online) and the channel is not connected. This is
 * the only way back after the library gave up reconnecting by itself.
 */
export function useSocketReconnectOnOnline(): void {
  const online = useInternetStatus();
  // Starts as the opposite of the prober's first flag.
  const wasOffline = useRef<boolean>(!online);

  useEffect(() => {
    const socket = getSocket();
    if (online && wasOffline.current && !socket.connected) socket.connect();
    wasOffline.current = !online;
  }, [online]);
}

export default useSocketReconnectOnOnline;
