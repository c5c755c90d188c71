import { cleanPastedHtml, cleanStyle, isOfficeHtml } from './pasteCleaner';
import wordListsAndPictures from './__fixtures__/word-lists-and-pictures.html?raw';
import wordOldMarkers from './__fixtures__/word-old-markers.html?raw';
import googleDocs from './__fixtures__/google-docs.html?raw';
import googleDocsNestedLists from './__fixtures__/google-docs-nested-lists.html?raw';
import wordRealLists from './__fixtures__/word-real-lists.html?raw';

/** The cleaned HTML with the whitespace between tags removed, for comparing structure. */
const tidy = (html: string) => html.replace(/>\s+</g, '><').trim();

const body = (html: string) => {
  const holder = document.createElement('div');
  holder.innerHTML = html;
  return holder;
};

describe('isOfficeHtml', () => {
  it.each([
    ['<html xmlns:o="urn:schemas-microsoft-com:office:office"><p>x</p></html>', true],
    ['<p class=MsoNormal>x</p>', true],
    ['<p class="MsoListParagraph">x</p>', true],
    ['<p style="MSO-LIST:l0 level1 lfo1">x</p>', true],
    ['<b id="docs-internal-guid-123"><p>x</p></b>', true],
    ['<p class="article">A <b>web</b> page with <a href="https://example.org">a link</a></p>', false],
    ['<p class="note Mso">not at the start of the class</p>', false],
    ['', false],
  ])('%s → %s', (html, expected) => {
    expect(isOfficeHtml(html)).toBe(expected);
  });

  it('is false for a missing text', () => {
    expect(isOfficeHtml(undefined)).toBe(false);
    expect(isOfficeHtml(null)).toBe(false);
  });
});

describe('cleanStyle', () => {
  it.each([
    // font sizes: body sizes dropped, others converted to pixels on a quarter-point grid
    ['font-size:11.0pt;font-family:Calibri;color:windowtext;mso-ansi-language:EN-GB', 'span', ''],
    ['font-size:16.0pt;color:#C00000', 'span', 'font-size: 21.333333333333332px; color: #C00000'],
    ['font-size:14pt', 'span', 'font-size: 18.666666666666668px'],
    ['font-size:18pt', 'span', 'font-size: 24px'],
    ['font-size: 24 PX', 'span', 'font-size: 24px'],
    ['font-size:9pt', 'span', 'font-size: 12px'],
    ['font-size:10pt', 'span', ''],
    ['font-size:12.5pt', 'span', ''],
    ['font-size:16px', 'span', ''],
    ['font-size:12.6pt', 'span', 'font-size: 16.666666666666668px'],
    ['font-size:larger', 'span', ''],
    ['font-size:1.2em', 'span', ''],
    // highlight and background
    ['background:yellow', 'span', 'background-color: yellow'],
    ['mso-highlight:yellow', 'span', 'background-color: yellow'],
    ['background:white;background-color:TRANSPARENT', 'span', ''],
    ['background:#FFF', 'td', ''],
    // default colours
    ['color:black', 'span', ''],
    ['color:#000', 'span', ''],
    ['color:rgb(0,0,0)', 'span', ''],
    ['color:rgb(0, 0,  0)', 'span', ''],
    ['color:AUTO', 'span', ''],
    ['color:#1155cc !important', 'span', 'color: #1155cc'],
    // alignment: paragraphs keep left/start/justify, other elements only center and right
    ['text-align:justify', 'p', 'text-align: justify'],
    ['text-align:justify', 'td', ''],
    ['text-align:left', 'h1', ''],
    ['text-align:center', 'td', 'text-align: center'],
    // weights, styles and decorations that say nothing
    ['font-weight:normal;font-style:normal;text-decoration:none', 'span', ''],
    ['font-weight:400', 'span', ''],
    [
      'font-weight:700;font-style:italic;text-decoration:underline',
      'span',
      'font-weight: 700; font-style: italic; text-decoration: underline',
    ],
    ['vertical-align:super;margin-left:36pt;line-height:107%', 'span', 'vertical-align: super'],
    // malformed pieces are skipped
    [';;color:;:red;nonsense;color:#c00000', 'span', 'color: #c00000'],
  ])('%s on <%s> → "%s"', (style, tag, expected) => {
    expect(cleanStyle(style, tag)).toBe(expected);
  });
});

describe('cleanPastedHtml on Word clipboard HTML', () => {
  const result = cleanPastedHtml(wordListsAndPictures);
  const html = tidy(result.html);

  it('turns the mso-list paragraphs into nested lists without the typed markers', () => {
    expect(html).toContain(
      '<ul><li><p>light</p><ul><li><p>from the sun</p></li><li><p>or a lamp</p></li></ul></li><li><p>water and carbon dioxide</p></li></ul>',
    );
    expect(html).toContain('<ol><li><p>light is absorbed</p></li><li><p>glucose is made</p></li></ol>');
    expect(html).not.toMatch(/·|supportLists|endif|mso-list/i);
  });

  it('counts the picture and the equation once each, not their VML copies in hidden blocks', () => {
    expect(result.droppedImages).toBe(2);
    expect(html).not.toMatch(/<img|v:shape|v:imagedata|m:oMath|clip_image/);
  });

  it('keeps text formatting that differs from body text and drops office leftovers', () => {
    expect(html).toContain(
      '<p><b><span style="font-size: 21.333333333333332px; color: #C00000">Photosynthesis</span></b></p>',
    );
    expect(html).toContain('<p>Green plants need three things:</p>');
    expect(html).toContain('<p style="text-align: center"></p>');
    expect(html).not.toMatch(/class=|lang=|<o:p|<style|<meta|<link|<xml|Mso|mso-|StartFragment/);
  });

  it('reads old-style markers between supportLists comments, nesting lettered and roman items', () => {
    const old = tidy(cleanPastedHtml(wordOldMarkers).html);
    expect(old).toBe(
      '<ul><li><p>Apples</p><ol><li><p>Red</p></li><li><p>Green</p><ol><li><p>Granny Smith</p></li></ol></li></ol></li><li><p>Pears</p></li></ul>' +
        '<p>After the list in Lagos.</p>',
    );
  });
});

describe('cleanPastedHtml list conversion', () => {
  const item = (marker: string | null, text: string, level = 1, cls = 'MsoListParagraph') =>
    `<p class=${cls} style='mso-list:l0 level${level} lfo1'>${
      marker === null ? '' : `<span style='mso-list:Ignore'>${marker}<span>&nbsp;&nbsp; </span></span>`
    }${text}</p>`;

  it.each([
    [
      'three numbered items',
      [item('1.', 'a'), item('2.', 'b'), item('3.', 'c')],
      '<ol><li><p>a</p></li><li><p>b</p></li><li><p>c</p></li></ol>',
    ],
    [
      'levels 1, 2, 2, 1 with bullets',
      [item('·', 'a'), item('o', 'b', 2), item('o', 'c', 2), item('·', 'd')],
      '<ul><li><p>a</p><ul><li><p>b</p></li><li><p>c</p></li></ul></li><li><p>d</p></li></ul>',
    ],
    [
      'a number then a bullet at one level',
      [item('1.', 'a'), item('•', 'b')],
      '<ol><li><p>a</p></li></ol><ul><li><p>b</p></li></ul>',
    ],
    ['an item without a marker', [item(null, 'plain')], '<ul><li><p>plain</p></li></ul>'],
    [
      'markers such as (b), 10) and A)',
      [item('(b)', 'x'), item('10)', 'y'), item('A)', 'z')],
      '<ol><li><p>x</p></li><li><p>y</p></li><li><p>z</p></li></ol>',
    ],
    [
      'a deeper first item',
      [item('o', 'deep', 2), item('·', 'top')],
      '<ul><li><p>deep</p></li></ul><ul><li><p>top</p></li></ul>',
    ],
    [
      'a class-only list paragraph counts as level 1',
      [`<p class=MsoListParagraphCxSpFirst><span style='mso-list:Ignore'>1.</span>one</p>`, item('2.', 'two')],
      '<ol><li><p>one</p></li><li><p>two</p></li></ol>',
    ],
  ])('%s', (_name, paragraphs, expected) => {
    const { html } = cleanPastedHtml(
      `<html xmlns:o="urn:schemas-microsoft-com:office:office"><body>${paragraphs.join('\n')}</body></html>`,
    );
    expect(tidy(html)).toBe(expected);
  });

  it('ends a list at an ordinary paragraph and starts another after it', () => {
    const { html } = cleanPastedHtml(`${item('1.', 'a')}<p class=MsoNormal>between</p>${item('1.', 'b')}`);
    expect(tidy(html)).toBe('<ol><li><p>a</p></li></ol><p>between</p><ol><li><p>b</p></li></ol>');
  });

  it('keeps the alignment and colour of a list paragraph on its item', () => {
    const { html } = cleanPastedHtml(
      `<p class=MsoListParagraph style='mso-list:l0 level1 lfo1;text-align:center;color:#1F618D;margin-left:36pt'><span style='mso-list:Ignore'>1.</span>centred</p>`,
    );
    expect(tidy(html)).toBe('<ol><li><p style="text-align: center; color: #1F618D">centred</p></li></ol>');
  });
});

describe('cleanPastedHtml pictures and office elements', () => {
  it.each([
    ['<img src="file:///C:/Temp/clip_image001.png">', 1],
    ['<img src="cid:image001.png@01D9">', 1],
    ['<img src="blob:https://example.org/1234">', 1],
    ['<img src="C:\\Users\\pic.png">', 1],
    ['<img>', 1],
    ['<img src="">', 1],
    ['<img src="https://example.org/pic.png">', 0],
    ['<v:shape id="s1"><v:imagedata src="file:///x.png"></v:imagedata></v:shape>', 1],
    ['<v:group><v:shape id="a"></v:shape><v:shape id="b"></v:shape></v:group>', 2],
    [
      '<!--[if gte vml 1]><v:shape id="s1"><v:imagedata src="file:///x.png"/></v:shape><![endif]--><![if !vml]><img src="file:///x.png"><![endif]>',
      1,
    ],
  ])('%s drops %i picture(s)', (fragment, count) => {
    const result = cleanPastedHtml(`<p class=MsoNormal>before ${fragment} after</p>`);
    expect(result.droppedImages).toBe(count);
    expect(result.html).not.toMatch(/v:|clip_image|cid:|blob:/);
    expect(body(result.html).textContent).toBe('before  after');
  });

  it('replaces o:p by its text only when it holds some', () => {
    const { html } = cleanPastedHtml(
      '<p class=MsoNormal>a<o:p>&nbsp;</o:p></p><p class=MsoNormal>b<o:p> kept</o:p></p>',
    );
    expect(tidy(html)).toBe('<p>a</p><p>b kept</p>');
  });

  it('removes w: elements with their content and unwraps other prefixed elements', () => {
    const { html } = cleanPastedHtml(
      '<p class=MsoNormal><w:Sdt>hidden</w:Sdt><st1:City><st1:place>Abuja</st1:place></st1:City></p>',
    );
    expect(tidy(html)).toBe('<p>Abuja</p>');
  });

  it('moves align onto the style and drops layout attributes of tables', () => {
    const { html } = cleanPastedHtml(
      `<table class=MsoTableGrid border=1 cellspacing=0 cellpadding=0 width=600><tr><td width=300 valign=top align=center style='width:225pt;padding:0 5.4pt;text-align:justify'>x</td><td align=RIGHT style='background:#C6E0B4'>y</td><td nowrap>z</td></tr></table>`,
    );
    expect(tidy(html)).toBe(
      '<table><tbody><tr><td style="text-align: center">x</td><td style="background-color: #C6E0B4; text-align: right">y</td><td>z</td></tr></tbody></table>',
    );
  });
});

describe('cleanPastedHtml on Google Docs clipboard HTML', () => {
  const { html, droppedImages } = cleanPastedHtml(googleDocs);
  const root = body(html);

  it('drops the normal-weight wrapper so the text is not bold', () => {
    expect(root.querySelector('b')).toBeNull();
    expect(html).not.toContain('docs-internal-guid');
    expect(root.querySelector('p')?.parentElement).toBe(root);
  });

  it('keeps only the formatting that differs from body text', () => {
    const spans = Array.from(root.querySelectorAll('span')).map((span) => [
      span.textContent,
      span.getAttribute('style'),
    ]);
    expect(spans).toEqual([
      ['Osmosis is the movement of ', 'vertical-align: baseline'],
      ['water', 'font-weight: 700; vertical-align: baseline'],
      [' across a membrane', 'background-color: #ffff00; vertical-align: baseline'],
      ['partially permeable', 'font-style: italic; vertical-align: baseline'],
      ['Heading-sized text', 'font-size: 24px; color: #1155cc'],
    ]);
    expect(html).not.toMatch(/font-family|line-height|margin|dir=|white-space/);
  });

  it('keeps a web picture and the list as it came', () => {
    expect(droppedImages).toBe(0);
    expect(root.querySelector('img')?.getAttribute('src')).toBe(
      'https://lh7-rt.googleusercontent.com/docsz/AD_4nXe0example',
    );
    expect(root.querySelector('img')?.hasAttribute('width')).toBe(false);
    expect(root.querySelector('ul > li > p > span')?.textContent).toBe('partially permeable');
  });
});

describe('cleanPastedHtml spans', () => {
  it('unwraps a span left without attributes and keeps one that has a colour', () => {
    const { html } = cleanPastedHtml(
      `<p class=MsoNormal><span class=SpellE>Lagos</span> <span style='mso-bidi-font-weight:bold'>state</span> <span style='color:#C00000;font-family:Arial'>red</span> <font face=Arial>plain</font></p>`,
    );
    expect(tidy(html)).toBe('<p>Lagos state <span style="color: #C00000">red</span> plain</p>');
  });
});

/** The cleaned HTML's elements and text only: the shape of the lists, without attributes. */
const shape = (html: string) => tidy(html.replace(/<(\w+)[^>]*>/g, '<$1>'));

describe('cleanPastedHtml on real HTML lists', () => {
  it.each([
    [
      'Google Docs: sub-lists beside their items, a jump of two levels, a copy that starts in a deep item',
      googleDocsNestedLists,
      '<p>Causes of the war:</p>' +
        '<ul><li><p>Economic</p><ul><li><p>Trade routes</p></li><li><p>Taxes</p></li></ul></li>' +
        '<li><p>Political</p><ul><li><p>Three levels down</p></li></ul></li><li><p>Religious</p></li></ul>' +
        '<p>Copied from inside a deep item:</p>' +
        '<ol><li><p>end of the deep item</p></li><li><p>Next top item</p><ol><li><p>its own sub-item</p></li></ol></li></ol>',
    ],
    [
      "Word: real lists with empty items, and a real sub-list between Word's numbered list paragraphs",
      wordRealLists,
      '<ul><li>Mixtures<ul><li>Filtration</li><li>Distillation</li></ul></li>' +
        '<li>Compounds<ul><li>Two levels down at once</li><li>Under an item with no text</li></ul></li></ul>' +
        '<ol><li><p>Plan the essay</p><ul><li>Introduction</li><li>Body</li></ul></li><li><p>Write it out</p></li></ol>' +
        '<ul><li>A list of its own after the numbered one</li></ul>',
    ],
  ])('%s', (_, pasted, expected) => {
    expect(isOfficeHtml(pasted)).toBe(true);
    const { html } = cleanPastedHtml(pasted);
    expect(shape(html)).toBe(expected);
    const root = body(html);
    // No list sits directly in a list, and no item is empty.
    expect(root.querySelectorAll(':is(ul, ol) > :is(ul, ol)')).toHaveLength(0);
    for (const item of Array.from(root.querySelectorAll('li'))) {
      const own = Array.from(item.childNodes).filter((n) => !(n instanceof Element && /^(ul|ol)$/.test(n.localName)));
      expect(
        own
          .map((n) => n.textContent)
          .join('')
          .trim(),
      ).not.toBe('');
    }
  });

  it.each([
    [
      'a sub-list as the first thing in a list',
      '<ul><ul><li>deep</li></ul><li>top</li></ul>',
      '<ul><li>deep</li><li>top</li></ul>',
    ],
    [
      'lists nested three deep with no item',
      '<ol><li>a</li><ol><ol><ol><li>d</li></ol></ol></ol></ol>',
      '<ol><li>a<ol><li>d</li></ol></li></ol>',
    ],
    [
      'an item holding only a sub-list, first in its list',
      '<ul><li><ul><li>x</li><li>y</li></ul></li><li>z</li></ul>',
      '<ul><li>x</li><li>y</li><li>z</li></ul>',
    ],
    ['blank items, one with a break', '<ul><li> </li><li>a</li><li><p><br></p></li></ul>', '<ul><li>a</li></ul>'],
    [
      'an item with a picture only is kept',
      '<ul><li><img src="https://example.org/p.png"></li></ul>',
      '<ul><li><img></li></ul>',
    ],
    ['a list left with no items goes', '<p>x</p><ul><li>&nbsp;</li></ul>', '<p>x</p>'],
  ])('%s', (_, pasted, expected) => {
    expect(shape(cleanPastedHtml(`<b id="docs-internal-guid-1">${pasted}</b>`).html)).toBe(expected);
  });
});
