import type { ReactElement, ReactNode } from 'react';
import { render, renderHook, type RenderOptions } from '@testing-library/react';
import { Provider } from 'react-redux';
import { MemoryRouter } from 'react-router-dom';
import { makeStore, type AppStore, type RootState } from '../store/Store';

interface Options extends Omit<RenderOptions, 'wrapper'> {
  preloadedState?: Partial<RootState>;
  store?: AppStore;
  route?: string;
}

/** Renders with a fresh store (filled from local storage unless preloaded) and an in-memory router. */
export function renderWithProviders(
  ui: ReactElement,
  { preloadedState, store, route = '/', ...options }: Options = {},
) {
  const theStore = store ?? makeStore(preloadedState);
  const Wrapper = ({ children }: { children: ReactNode }) => (
    <Provider store={theStore}>
      <MemoryRouter initialEntries={[route]} future={{ v7_startTransition: true, v7_relativeSplatPath: true }}>
        {children}
      </MemoryRouter>
    </Provider>
  );
  return { store: theStore, ...render(ui, { wrapper: Wrapper, ...options }) };
}

/** Renders with the given store and no router: for a tree that brings its own (the root). */
export function renderWithStore(ui: ReactElement, store: AppStore) {
  return { store, ...render(<Provider store={store}>{ui}</Provider>) };
}

/** Runs a hook inside the given store's provider, without a router. */
export function renderHookWithStore<Result>(hook: () => Result, store: AppStore = makeStore()) {
  const wrapper = ({ children }: { children: ReactNode }) => <Provider store={store}>{children}</Provider>;
  return { store, ...renderHook(hook, { wrapper }) };
}
