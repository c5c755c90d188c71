import './components/styles/fonts.css';
import './components/styles/index.css';
import { createRoot } from 'react-dom/client';
import { Provider } from 'react-redux';
import { getStore } from './store/Store';
import { ErrorBoundary } from './components/ErrorBoundary';
import { App } from './components/App';
import { endAbandonedPractice } from './components/practice/practiceRun';

const store = getStore();
// The window closed in the middle of practice: the real exam goes back before anything is drawn.
endAbandonedPractice(store.dispatch, store.getState().exam, window.location.pathname);

const container = document.getElementById('root');
if (container) {
  createRoot(container).render(
    <ErrorBoundary>
      <Provider store={store}>
        <App />
      </Provider>
    </ErrorBoundary>,
  );
}
