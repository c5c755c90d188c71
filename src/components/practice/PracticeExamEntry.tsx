import { UnavailableScreen } from '../ui/UnavailableScreen';

// Built in a later version; until then the route tells the student so and leads back.
export default function PracticeExamEntry() {
  return <UnavailableScreen title="Practice" />;
}
