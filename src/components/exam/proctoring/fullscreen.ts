// The page's full-screen calls, with WebKit's prefixed names where the unprefixed ones are missing.

type PrefixedDocument = Document & {
  webkitFullscreenElement?: Element | null;
};
type PrefixedElement = HTMLElement & {
  webkitRequestFullscreen?: () => Promise<void> | void;
};

/** The change event this engine fires when an element enters or leaves full screen. */
export function fullscreenChangeEvent(doc: Document = document): string {
  return 'onfullscreenchange' in doc ? 'fullscreenchange' : 'webkitfullscreenchange';
}

export function fullscreenElement(doc: Document = document): Element | null {
  return doc.fullscreenElement ?? (doc as PrefixedDocument).webkitFullscreenElement ?? null;
}

/** Asks for the whole page in full screen; a refusal (no user gesture, not allowed) is ignored. */
export function requestPageFullscreen(doc: Document = document): void {
  const root = doc.documentElement as PrefixedElement;
  try {
    const pending = root.requestFullscreen ? root.requestFullscreen() : root.webkitRequestFullscreen?.();
    if (pending && typeof (pending as Promise<void>).catch === 'function')
      (pending as Promise<void>).catch(() => undefined);
  } catch {
    // Refused outright; the next exit from full screen is still recorded.
  }
}
