/** Fetches the briefing screen's code: the route draws it lazily, and the dashboard asks for it early. */
export const loadExamBriefing = () => import('./exam/briefing/ExamBriefing');
