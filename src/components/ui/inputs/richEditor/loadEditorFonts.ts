const FONT_LINK_ID = 'rich-editor-fonts';
const FONT_URL =
  'https://fonts.googleapis.com/css2?family=DM+Mono:ital,wght@0,300;0,400;0,500;1,400&family=Fraunces:ital,wght@0,300;0,600;1,400&display=swap';

/**
 * Asks the web-font service for the editor's two faces, once per page. Without the service the
 * stylesheets fall back to Georgia (serif) and the system monospace face.
 */
export function loadEditorFonts(): void {
  if (typeof document === 'undefined' || document.getElementById(FONT_LINK_ID)) return;
  const link = document.createElement('link');
  link.id = FONT_LINK_ID;
  link.rel = 'stylesheet';
  link.href = FONT_URL;
  document.head.append(link);
}
