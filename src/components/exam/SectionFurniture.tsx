import RenderHTML from '../ui/RenderHTML';
import type { Section } from '../../store/types';
import { electiveNotice } from './logic/labels';
import '../styles/exam/SectionFurniture.css';

/** A section's instructions, its passage (or passage image) and the elective notice. */
export function SectionFurniture({ section }: { section: Section | undefined }) {
  if (!section) return null;
  const notice = electiveNotice(section);
  return (
    <div className="section-furniture">
      {section.instructions ? (
        <RenderHTML className="section-furniture-instructions" text={section.instructions} />
      ) : null}
      {section.passageImage ? (
        <img className="section-furniture-passage-image" src={section.passageImage} alt="Section passage" />
      ) : section.passage ? (
        <RenderHTML className="section-furniture-passage" text={section.passage} />
      ) : null}
      {notice ? (
        <p className="section-furniture-elective" role="note">
          {notice}
        </p>
      ) : null}
    </div>
  );
}

export default SectionFurniture;
