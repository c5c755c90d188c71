/** The skeleton's mount point for a layer; the body if the skeleton lacks it, so a layer is never lost. */
export function layerRoot(id: 'notification' | 'overlay' | 'message'): HTMLElement {
  return document.getElementById(id) ?? document.body;
}
