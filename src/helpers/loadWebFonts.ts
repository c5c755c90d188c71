/** Syne 400-800, DM Sans 300/400/500 and DM Mono 400/500, shown with swap display. */
export const WEB_FONTS_URL =
  'https://fonts.googleapis.com/css2?family=DM+Mono:wght@400;500&family=DM+Sans:wght@300;400;500&family=Syne:wght@400..800&display=swap';

/**
 * Asks the font service for the page's web fonts without holding up the first paint:
 * the sheet is fetched as a print sheet (which never blocks rendering) and switched on
 * once it has arrived. When the service cannot be reached nothing happens and the
 * system fall-backs of the global stylesheet stay.
 */
export function loadWebFonts(doc: Document = document): void {
  if (doc.querySelector('link[data-web-fonts]')) return;
  const link = doc.createElement('link');
  link.rel = 'stylesheet';
  link.href = WEB_FONTS_URL;
  link.media = 'print';
  link.dataset.webFonts = '';
  link.addEventListener('load', () => {
    link.media = 'all';
  });
  doc.head.appendChild(link);
}

export default loadWebFonts;
