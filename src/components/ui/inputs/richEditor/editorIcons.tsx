import type { ReactNode } from 'react';

/** A 24 by 24 line icon in the current text colour, drawn like the icon set used elsewhere. */
function LineIcon({ children, size = 13 }: { children: ReactNode; size?: number }) {
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={2}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      focusable="false"
    >
      {children}
    </svg>
  );
}

export function BoldIcon({ size }: { size?: number }) {
  return (
    <LineIcon size={size}>
      <path d="M7 4h6a4 4 0 0 1 0 8H7z" />
      <path d="M7 12h7a4 4 0 0 1 0 8H7z" />
    </LineIcon>
  );
}

export function DeleteColumnIcon({ size }: { size?: number }) {
  return (
    <LineIcon size={size}>
      <rect x="3" y="3" width="6" height="18" rx="1" />
      <rect x="11" y="3" width="6" height="18" rx="1" />
      <path d="m18 9 4 4m0-4-4 4" />
    </LineIcon>
  );
}

export function DeleteRowIcon({ size }: { size?: number }) {
  return (
    <LineIcon size={size}>
      <rect x="3" y="3" width="18" height="6" rx="1" />
      <rect x="3" y="11" width="18" height="6" rx="1" />
      <path d="m9 18 4 4m0-4-4 4" />
    </LineIcon>
  );
}
