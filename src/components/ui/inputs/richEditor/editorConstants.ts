/** Text colours offered by the colour menu, in menu order. */
export const TEXT_COLOURS = [
  '#000000',
  '#444444',
  '#c0392b',
  '#d35400',
  '#b7950b',
  '#1e8449',
  '#117a65',
  '#1f618d',
  '#6c3483',
  '#7b241c',
] as const;

/** Highlight colours offered by the highlight menu, in menu order. */
export const HIGHLIGHTS = [
  '#fff59d',
  '#ffe0b2',
  '#c8e6c9',
  '#b3e5fc',
  '#f8bbd0',
  '#e1bee7',
  '#d7ccc8',
  '#cfd8dc',
  '#ffccbc',
  '#dcedc8',
] as const;

/** Text sizes of the size list; the empty value removes the size. */
export const FONT_SIZES: ReadonlyArray<{ value: string; label: string }> = [
  { value: '', label: 'Size' },
  { value: '12px', label: 'Small' },
  { value: '18px', label: 'Large' },
  { value: '24px', label: 'Larger' },
  { value: '32px', label: 'Huge' },
];

export const DEFAULT_CORE_PLACEHOLDER = 'Click here to start';
export const DEFAULT_ANSWER_PLACEHOLDER = 'Type your answer here';

export const PICTURES_REFUSED_NOTICE = "Pictures can't be added here.";

/** The notice raised when the paste cleaner had to drop pictures or equations. */
export function droppedPicturesNotice(count: number): string {
  const tail = "couldn't be pasted. Add pictures with the image button and retype equations with the maths button.";
  return count === 1 ? `A picture or equation from Word ${tail}` : `${count} pictures or equations from Word ${tail}`;
}

export function limitExceededMessage(max: number): string {
  return `Text should not exceed ${max} characters`;
}

/** Delay before the selection bubble follows a new selection. */
export const BUBBLE_UPDATE_DELAY_MS = 80;
