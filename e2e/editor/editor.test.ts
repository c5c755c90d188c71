import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import {
  BUILD_TIMEOUT_MS,
  JOURNEY_TIMEOUT_MS,
  lastReported,
  openEditor,
  pasteInto,
  startEditorSite,
  type EditorSite,
} from './editorPage';
import { launchChromium } from '../harness';

const WORD_FIXTURE = readFileSync(
  fileURLToPath(
    new URL('../../src/components/ui/inputs/richEditor/__fixtures__/word-lists-and-pictures.html', import.meta.url),
  ),
  'utf8',
);

let site: EditorSite;
let browser: Browser;
let page: Page;

beforeAll(async () => {
  site = await startEditorSite();
  browser = await launchChromium();
}, BUILD_TIMEOUT_MS);

afterAll(async () => {
  await browser?.close();
  await site?.stop();
});

const prose = () => page.locator('.rich-editor-prose');
const toolbar = () => page.locator('.rich-editor-toolbar');
const status = () => page.locator('.rich-editor-counts');
const notice = () => page.getByTestId('notice');
const dialog = () => page.getByRole('dialog', { name: 'Insert maths' });

async function fresh(value?: string, max?: number) {
  await page?.context().close();
  page = await openEditor(browser, site, value, max);
}

describe('answer editor in Chromium', () => {
  it(
    'counts words and characters while typing and reports the HTML',
    async () => {
      await fresh();
      await expect.poll(() => status().textContent()).toBe('0 words\u00a0·\u00a00 chars');
      const first = prose().locator('p').first();
      expect(await first.getAttribute('data-placeholder')).toBe('Type your answer here');
      const placeholderStyle = await first.evaluate((p) => {
        const style = getComputedStyle(p, '::before');
        return { content: style.content, fontStyle: style.fontStyle, color: style.color };
      });
      expect(placeholderStyle).toEqual({
        content: '"Type your answer here"',
        fontStyle: 'italic',
        color: 'rgb(112, 104, 90)',
      });

      await prose().click();
      await page.keyboard.type('one');
      await expect.poll(() => status().textContent()).toBe('1 word\u00a0·\u00a03 chars');
      await page.keyboard.press('Enter');
      await page.keyboard.type('two');
      await expect.poll(() => status().textContent()).toBe('2 words\u00a0·\u00a06 chars');
      expect(await lastReported(page)).toBe('<p>one</p><p>two</p>');
      expect(await first.getAttribute('data-placeholder')).toBeNull();
    },
    JOURNEY_TIMEOUT_MS,
  );

  it(
    'toggles "H2" on and off again',
    async () => {
      await fresh();
      await prose().click();
      await page.keyboard.type('Title');
      const h2 = toolbar().getByRole('button', { name: 'Heading 2' });
      // The library keeps an empty paragraph after a closing heading so the writer can carry on.
      await h2.click();
      expect(await lastReported(page)).toMatch(/^<h2>Title<\/h2>(<p><\/p>)?$/);
      await expect.poll(() => h2.getAttribute('aria-pressed')).toBe('true');
      await h2.click();
      expect(await lastReported(page)).toMatch(/^<p>Title<\/p>(<p><\/p>)?$/);
      await expect.poll(() => h2.getAttribute('aria-pressed')).toBe('false');
    },
    JOURNEY_TIMEOUT_MS,
  );

  it(
    'superscript removes subscript from the same text',
    async () => {
      await fresh();
      await prose().click();
      await page.keyboard.type('x2');
      await page.keyboard.press('Shift+ArrowLeft');
      await toolbar().getByRole('button', { name: 'Subscript' }).click();
      expect(await lastReported(page)).toBe('<p>x<sub>2</sub></p>');
      await toolbar().getByRole('button', { name: 'Superscript' }).click();
      expect(await lastReported(page)).toBe('<p>x<sup>2</sup></p>');
      await expect
        .poll(() => toolbar().getByRole('button', { name: 'Subscript' }).getAttribute('aria-pressed'))
        .toBe('false');
    },
    JOURNEY_TIMEOUT_MS,
  );

  it(
    'shows the table buttons only while the caret is in a table',
    async () => {
      await fresh('<p>Before</p>');
      const tableButtons = [
        'Add column before',
        'Add column after',
        'Delete column',
        'Add row before',
        'Add row after',
        'Delete row',
        'Merge cells',
        'Split cell',
        'Delete table',
      ];
      const visible = async () => {
        const shown: string[] = [];
        for (const name of tableButtons) {
          if ((await toolbar().getByRole('button', { name, exact: true }).count()) > 0) shown.push(name);
        }
        return shown;
      };
      await prose().locator('p').first().click();
      expect(await visible()).toEqual([]);
      await toolbar().getByRole('button', { name: 'Insert table' }).click();
      await expect.poll(visible).toEqual(tableButtons);
      expect(await toolbar().getByRole('button', { name: 'Merge cells' }).getAttribute('aria-disabled')).toBe('true');
      expect(await prose().locator('table tr').count()).toBe(3);
      expect(await prose().locator('table tr').first().locator('th').count()).toBe(3);
      await prose().locator('p').first().click();
      await expect.poll(visible).toEqual([]);
    },
    JOURNEY_TIMEOUT_MS,
  );

  it.each([
    { kind: 'inline', opener: 'toolbar', modeButton: null, selector: 'span[data-type="inline-math"]' },
    { kind: 'block', opener: 'bubble', modeButton: 'On its own line', selector: 'div[data-type="block-math"]' },
  ])(
    'turns a selection into a $kind formula from the $opener, then edits it in place keeping its kind',
    async ({ opener, modeButton, selector }) => {
      await fresh();
      await prose().click();
      await page.keyboard.type('Area x^2');
      for (let i = 0; i < 3; i += 1) await page.keyboard.press('Shift+ArrowLeft');
      if (opener === 'toolbar') {
        await toolbar().getByRole('button', { name: 'Square root, power, fraction…' }).click();
      } else {
        await page
          .locator('.rich-editor-bubble')
          .getByRole('button', { name: 'Turn the selection into maths' })
          .click();
      }
      await dialog().waitFor();
      await expect.poll(() => dialog().getByRole('heading').textContent()).toBe('∑ Insert maths');
      const box = dialog().getByLabel('Formula (LaTeX; built by the buttons above, or type it)');
      expect(await box.inputValue()).toBe('x^2');
      if (modeButton) await dialog().getByRole('button', { name: modeButton }).click();
      await dialog().getByRole('button', { name: 'Insert (Ctrl+Enter)' }).click();
      await dialog().waitFor({ state: 'detached' });

      let html = await lastReported(page);
      expect(html).toContain('Area ');
      expect(html).not.toContain('x^2</');
      expect(await prose().locator(selector).getAttribute('data-latex')).toBe('x^2');
      expect(await prose().locator(`${selector} .katex`).count()).toBe(1);

      await prose().locator(selector).click();
      await dialog().waitFor();
      expect(await dialog().getByRole('heading').textContent()).toBe('∑ Edit formula');
      expect(await box.inputValue()).toBe('x^2');
      expect(await dialog().getByRole('button', { name: 'On its own line' }).count()).toBe(0);
      await box.fill('x^3');
      await box.press('Control+Enter');
      await dialog().waitFor({ state: 'detached' });

      html = await lastReported(page);
      expect(await prose().locator(selector).count()).toBe(1);
      expect(await prose().locator(selector).getAttribute('data-latex')).toBe('x^3');
      expect(html).not.toContain('x^2');
    },
    JOURNEY_TIMEOUT_MS,
  );

  it(
    'refuses an image-only paste with the notice and inserts nothing',
    async () => {
      await fresh('<p>Keep me</p>');
      await prose().click();
      const before = await prose().innerHTML();
      await pasteInto(page, { imageFiles: 1 });
      await expect.poll(() => notice().textContent()).toBe("info: Pictures can't be added here.");
      expect(await prose().innerHTML()).toBe(before);
      expect(await prose().locator('img').count()).toBe(0);
    },
    JOURNEY_TIMEOUT_MS,
  );

  it(
    'pastes Word HTML as real lists and reports the two dropped pictures',
    async () => {
      await fresh();
      await prose().click();
      await pasteInto(page, { html: WORD_FIXTURE, text: 'Photosynthesis', imageFiles: 1 });
      await expect
        .poll(() => notice().textContent())
        .toBe(
          "info: 2 pictures or equations from Word couldn't be pasted. Add pictures with the image button and retype equations with the maths button.",
        );
      const html = await lastReported(page);
      expect(html).toContain('<ul><li><p>light</p><ul><li><p>from the sun</p></li><li><p>or a lamp</p></li></ul></li>');
      expect(html).toContain('<ol><li><p>light is absorbed</p></li><li><p>glucose is made</p></li></ol>');
      // The browser rounds the size it was given (21.333333333333332px) when it reads the style back.
      expect(html).toMatch(/<span style="[^"]*font-size: 21\.333\d*px[^"]*"><strong>Photosynthesis<\/strong><\/span>/);
      expect(html).not.toMatch(/<img|mso-|MsoNormal|·/);
    },
    JOURNEY_TIMEOUT_MS,
  );

  it(
    'keeps the content (and the caret) when the value comes back with extra whitespace, and replaces it otherwise',
    async () => {
      await fresh();
      await prose().click();
      await page.keyboard.type('hello world');
      for (let i = 0; i < ' world'.length; i += 1) await page.keyboard.press('ArrowLeft');
      const html = await lastReported(page);
      expect(html).toBe('<p>hello world</p>');
      await page.evaluate(
        (value) => (window as unknown as { harness: { setValue: (v: string) => void } }).harness.setValue(value),
        `  ${html}\n  `,
      );
      await page.keyboard.type('X');
      expect(await lastReported(page)).toBe('<p>helloX world</p>');

      await page.evaluate(() =>
        (window as unknown as { harness: { setValue: (v: string) => void } }).harness.setValue('<p>replaced</p>'),
      );
      await expect.poll(() => prose().innerHTML()).toBe('<p>replaced</p>');
      await expect.poll(() => status().textContent()).toBe('1 word\u00a0·\u00a08 chars');
    },
    JOURNEY_TIMEOUT_MS,
  );

  it(
    'refuses typing past a character limit with the error notice and shows what is left',
    async () => {
      await fresh(undefined, 5);
      await prose().click();
      await page.keyboard.type('abcd');
      expect(await page.locator('.rich-editor-remaining').textContent()).toBe('1 remaining');
      expect(await status().locator('.rich-editor-warn').count()).toBe(0);
      await page.keyboard.type('efg');
      await expect.poll(() => notice().textContent()).toBe('error: Text should not exceed 5 characters');
      expect(await lastReported(page)).toBe('<p>abcde</p>');
      expect(await status().textContent()).toBe('1 word\u00a0·\u00a05 / 5 chars');
      const remaining = page.locator('.rich-editor-remaining');
      expect(await remaining.textContent()).toBe('0 remaining');
      expect(await remaining.evaluate((el) => getComputedStyle(el).color)).toBe('rgb(192, 57, 43)');
      await page.keyboard.press('Backspace');
      expect(await lastReported(page)).toBe('<p>abcd</p>');
    },
    JOURNEY_TIMEOUT_MS,
  );

  it.each([
    {
      menu: 'Text colour',
      swatch: '#c0392b',
      clear: 'Default colour',
      // The browser writes the colour back in its own rgb() form.
      applied: '<p>a <span style="color: rgb(192, 57, 43);">word</span></p>',
    },
    {
      menu: 'Highlight',
      swatch: '#fff59d',
      clear: 'No highlight',
      applied:
        '<p>a <mark data-color="#fff59d" style="background-color: rgb(255, 245, 157); color: inherit;">word</mark></p>',
    },
  ])(
    'applies and clears a colour from the $menu menu',
    async ({ menu, swatch, clear, applied }) => {
      await fresh('<p>a word</p>');
      await prose().click();
      await page.keyboard.press('End');
      for (let i = 0; i < 4; i += 1) await page.keyboard.press('Shift+ArrowLeft');
      const button = toolbar().getByRole('button', { name: menu, exact: true });
      await button.click();
      const menuBox = toolbar().getByRole('menu', { name: menu });
      expect(await menuBox.getByRole('menuitem').count()).toBe(11);
      await menuBox.getByRole('menuitem', { name: swatch }).click();
      expect(await lastReported(page)).toBe(applied);
      expect(await menuBox.count()).toBe(0);
      expect(await button.locator('.rich-editor-colour-bar').evaluate((bar) => bar.style.background)).not.toBe(
        'transparent',
      );

      await button.click();
      await page.locator('.rich-editor-status').click();
      expect(await menuBox.count()).toBe(0);
      await button.click();
      await menuBox.getByRole('menuitem', { name: clear }).click();
      expect(await lastReported(page)).toBe('<p>a word</p>');
    },
    JOURNEY_TIMEOUT_MS,
  );

  it(
    'ignores dropped picture files',
    async () => {
      await fresh('<p>Keep me</p>');
      const before = await prose().innerHTML();
      const prevented = await page.evaluate(() => {
        const data = new DataTransfer();
        data.items.add(new File([new Uint8Array([1, 2, 3])], 'photo.jpg', { type: 'image/jpeg' }));
        const target = document.querySelector('.rich-editor-prose p') as HTMLElement;
        const box = target.getBoundingClientRect();
        const event = new DragEvent('drop', {
          dataTransfer: data,
          bubbles: true,
          cancelable: true,
          clientX: box.left + 5,
          clientY: box.top + 5,
        });
        target.dispatchEvent(event);
        return event.defaultPrevented;
      });
      expect(prevented).toBe(true);
      expect(await prose().innerHTML()).toBe(before);
      expect(await notice().textContent()).toBe('');
    },
    JOURNEY_TIMEOUT_MS,
  );
});
