import { useSyncExternalStore } from 'react';
import { getSocket } from '../query/socket';
import { getConnectionState, subscribeConnectionState, type ConnectionState } from '../query/connectionState';

const subscribe = (onChange: () => void) => {
  getSocket(); // the channel exists whenever someone follows its state
  return subscribeConnectionState(onChange);
};

/** The live channel's current state, following every later change while mounted. */
export function useSocketConnectionState(): ConnectionState {
  return useSyncExternalStore(subscribe, getConnectionState, getConnectionState);
}

export default useSocketConnectionState;
