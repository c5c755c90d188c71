// A page with the real layers, the store and a question rendered through RenderHTML,
// driven from the test through window.layers.
import '../../../src/components/styles/index.css';
import { useState } from 'react';
import { createRoot } from 'react-dom/client';
import { Provider } from 'react-redux';
import { MemoryRouter } from 'react-router-dom';
import { makeStore } from '../../../src/store/Store';
import { setNotification } from '../../../src/store/NotificationStore';
import { setStatus } from '../../../src/store/PortalStore';
import { setPaused } from '../../../src/store/ExamStore';
import { newNotification } from '../../../src/components/helpers/newNotification';
import { Portal } from '../../../src/components/portal/Portal';
import { RenderHTML } from '../../../src/components/ui/RenderHTML';

const store = makeStore();
let showQuestion: (html: string) => void = () => undefined;

function Question() {
  const [html, setHtml] = useState('');
  showQuestion = setHtml;
  return <RenderHTML text={html} className="question" />;
}

Object.assign(window, {
  layers: {
    question: (html: string) => showQuestion(html),
    notice: (kind: string, message: string) => store.dispatch(setNotification(newNotification(kind, message))),
    status: (message: string, type: string) => store.dispatch(setStatus({ message, type })),
    pause: (paused: boolean) => store.dispatch(setPaused(paused)),
  },
});

createRoot(document.getElementById('root')!).render(
  <Provider store={store}>
    <MemoryRouter initialEntries={['/exam']}>
      <main style={{ padding: '5rem 2rem', height: '100vh', background: 'var(--com-light)' }}>
        <h2>Question 1</h2>
        <Question />
      </main>
      <Portal />
    </MemoryRouter>
  </Provider>,
);
