// The server's clock. Tests move it forward through the admin API instead of waiting.
export function createClock() {
  let offsetMs = 0;
  return {
    now: () => Date.now() + offsetMs,
    advance(secs) {
      offsetMs += secs * 1000;
    },
    get offsetSecs() {
      return offsetMs / 1000;
    },
  };
}
