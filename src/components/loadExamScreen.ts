/** Fetches the exam screen's code: the route draws it lazily, and the briefing asks for it early. */
export const loadExamScreen = () => import('./exam/Exam');
