// Placeholder until this screen is built; the route already points here.
export default function Login() {
  return null;
}
