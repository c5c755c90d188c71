// The engine's own floor for a click in the same window: one element whose click handler changes
// its colour, nothing else to do, put over the exam screen (still drawn, ticking and listening
// behind it) and clicked like an answer. (The same box alone in the document, every other node
// removed, hung WebKitWebDriver's next script call, so it is not measured.)

const BOX_ID = 'bench-floor-box';

/** The box, fixed over the middle of the window; each click toggles its colour and counts. */
export const PUT_BOX = `
let box = document.getElementById('${BOX_ID}');
if (!box) {
  box = document.createElement('div');
  box.id = '${BOX_ID}';
  box.dataset.n = '0';
  box.style.cssText = 'position:fixed;left:45%;top:45%;width:160px;height:60px;background:#ffffff;z-index:2147483647';
  box.addEventListener('click', () => {
    box.dataset.n = String(Number(box.dataset.n) + 1);
    box.style.background = Number(box.dataset.n) % 2 ? '#1d4ed8' : '#ffffff';
  });
}
if (!box.isConnected) document.body.append(box);
return true;`;

export const BOX_SELECTOR = `#${BOX_ID}`;

/** The page script that holds once the box has taken click `n`. */
export const boxClicked = (n) => `return document.getElementById('${BOX_ID}')?.dataset.n === '${n}'`;
