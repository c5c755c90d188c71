import { fireEvent, render, screen } from '@testing-library/react';
import { Button } from './Button';
import { RadioInput } from './inputs/RadioInput';
import { DateComponent } from './DateComponent';
import { formatToday } from './formatToday';

describe('formatToday', () => {
  it.each([
    [new Date(2026, 11, 11), 'Fri, December 11'],
    [new Date(2027, 0, 3), 'Sun, January 3'],
    [new Date(2024, 1, 29, 23, 59), 'Thu, February 29'],
  ])('%s → %s', (date, text) => {
    expect(formatToday(date)).toBe(text);
  });

  it('DateComponent shows the local date of today', () => {
    vi.useFakeTimers({ now: new Date(2026, 4, 1, 8, 0), toFake: ['Date'] });
    render(<DateComponent className="extra" />);
    expect(screen.getByText('Fri, May 1').parentElement).toHaveClass('date-component', 'extra');
    vi.useRealTimers();
  });
});

describe('Button and RadioInput', () => {
  it('Button defaults to type button with the base class', () => {
    const onClick = vi.fn();
    render(
      <Button className="login-submit" onClick={onClick}>
        Go
      </Button>,
    );
    const button = screen.getByRole('button', { name: 'Go' });
    expect(button).toHaveAttribute('type', 'button');
    expect(button).toHaveClass('btn', 'login-submit');
    fireEvent.click(button);
    expect(onClick).toHaveBeenCalledTimes(1);
  });

  it('RadioInput ties its HTML label to the radio button', () => {
    const onChange = vi.fn();
    render(<RadioInput name="q1" id="q1-a" value="<b>Lagos</b>" label="<b>Lagos</b>" onChange={onChange} />);
    fireEvent.click(screen.getByText('Lagos'));
    expect(screen.getByRole('radio')).toBeChecked();
    expect(screen.getByText('Lagos').tagName).toBe('B');
    expect(onChange).toHaveBeenCalledTimes(1);
  });
});
