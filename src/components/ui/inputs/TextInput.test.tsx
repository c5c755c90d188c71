import { useState } from 'react';
import { fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { TextInput } from './TextInput';
import { isInvalidValue } from './textInputValidity';

describe('TextInput validity', () => {
  it.each([
    [undefined, 'ab', true],
    [undefined, 'abc', false],
    ['text', '', true],
    ['password', 'abcde', true],
    ['password', 'abcdef', false],
    ['email', 'a@b.', true],
    ['email', 'abcdef', true],
    ['email', 'a@b.c', false],
    ['number', '0', true],
    ['number', '', true],
    ['number', '1', false],
    ['telephone', '0801234567', true],
    ['telephone', '080123456789', true],
    ['telephone', '08012345678', false],
    ['date', '', true],
    ['date', '2010-01-01', false],
  ])('type %j with %j is invalid: %s', (type, value, invalid) => {
    expect(isInvalidValue(type, value)).toBe(invalid);
  });

  function Field({ type, initial = '', useValue = true }: { type?: string; initial?: string; useValue?: boolean }) {
    const [value, setValue] = useState(initial);
    const [touched, setTouched] = useState(false);
    return (
      <>
        <TextInput
          id="field"
          type={type}
          value={value}
          setValue={setValue}
          IsTouched={touched}
          setIsTouched={setTouched}
          useValue={useValue}
          placeholderIfValid="Phone number"
          placeholderIfInvalid="Enter 11 digits"
        />
        <output data-testid="reported">{JSON.stringify(value)}</output>
      </>
    );
  }

  it('is never invalid before the field was left, and shows the invalid look afterwards', () => {
    const { container } = render(<Field type="telephone" initial="0801234567" />);
    const input = screen.getByRole('spinbutton'); // a telephone field is a number field
    const group = container.querySelector('.text-input')!;
    expect(group).not.toHaveClass('text-input-invalid');
    expect(input).toHaveAttribute('placeholder', 'Phone number');

    fireEvent.focus(input);
    expect(group).toHaveClass('text-input-active');
    fireEvent.blur(input);
    expect(group).not.toHaveClass('text-input-active');
    expect(group).toHaveClass('text-input-invalid');
    expect(input).toHaveAttribute('placeholder', 'Enter 11 digits');
    expect(input).toHaveAttribute('aria-invalid', 'true');

    fireEvent.change(input, { target: { value: '08012345678' } });
    expect(group).not.toHaveClass('text-input-invalid');
  });

  it('without useValue keeps what was typed and reports it trimmed', async () => {
    render(<Field useValue={false} />);
    const input = screen.getByRole('textbox');
    await userEvent.type(input, '  ada  ');
    expect(input).toHaveValue('  ada  ');
    expect(screen.getByTestId('reported')).toHaveTextContent('"ada"');
  });

  it('with useValue reports every change unchanged', async () => {
    render(<Field />);
    await userEvent.type(screen.getByRole('textbox'), ' ab ');
    expect(screen.getByTestId('reported')).toHaveTextContent('" ab "');
  });

  it('calls onFocus on the field and onBlur on the group', () => {
    const onFocus = vi.fn();
    const onBlur = vi.fn();
    render(<TextInput onFocus={onFocus} onBlur={onBlur} />);
    fireEvent.focus(screen.getByRole('textbox'));
    fireEvent.blur(screen.getByRole('textbox'));
    expect(onFocus).toHaveBeenCalledTimes(1);
    expect(onBlur).toHaveBeenCalledTimes(1);
  });
});
