import { loadWebFonts, WEB_FONTS_URL } from './loadWebFonts';

afterEach(() => document.head.querySelectorAll('link').forEach((link) => link.remove()));

describe('loadWebFonts', () => {
  it('asks once for the three families with swap display, as a sheet that cannot hold up the first paint', () => {
    loadWebFonts();
    loadWebFonts();
    const links = document.head.querySelectorAll<HTMLLinkElement>('link[rel="stylesheet"]');
    expect(links).toHaveLength(1);
    const url = new URL(links[0].href);
    expect(url.searchParams.getAll('family')).toEqual([
      'DM Mono:wght@400;500',
      'DM Sans:wght@300;400;500',
      'Syne:wght@400..800',
    ]);
    expect(url.searchParams.get('display')).toBe('swap');
    expect(links[0].media).toBe('print');

    links[0].dispatchEvent(new Event('load'));
    expect(links[0].media).toBe('all');
    expect(links[0].href).toBe(WEB_FONTS_URL);
  });
});
