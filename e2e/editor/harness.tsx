// Test-only page hosting the answer editor for browser journeys; never part of the app's bundle.
import { useEffect, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { Provider } from 'react-redux';
import { makeStore } from '../../src/store/Store';
import { useAppSelector } from '../../src/store/hooks';
import TextEditor from '../../src/components/ui/inputs/richEditor/TextEditor';

declare global {
  interface Window {
    harness: {
      /** Sets the caller's value as a screen would. */
      setValue: (html: string) => void;
      /** Every HTML value reported through onChange, in order. */
      changes: string[];
    };
  }
}

const changes: string[] = [];

function Harness() {
  const params = new URLSearchParams(window.location.search);
  const initial = params.get('value') ?? '';
  const max = params.has('max') ? Number(params.get('max')) : undefined;
  const [value, setValue] = useState(initial);
  const notification = useAppSelector((state) => state.notification);
  useEffect(() => {
    window.harness = { setValue, changes };
  }, []);
  return (
    <div style={{ maxWidth: 980 }}>
      <TextEditor
        value={value}
        max={max}
        onChange={(html) => {
          changes.push(html);
          setValue(html);
        }}
      />
      <output className="harness-out" data-testid="notice">
        {notification.notify ? `${notification.result}: ${notification.message}` : ''}
      </output>
    </div>
  );
}

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <Provider store={makeStore()}>
      <Harness />
    </Provider>,
  );
}
