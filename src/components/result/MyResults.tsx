import { useParams } from 'react-router-dom';
import { StudentDetails } from '../student/StudentDetails';
import myResultsApi, { type MyResultsApi } from './myResultsApi';
import { OneResult } from './OneResult';
import { ResultsList } from './ResultsList';
import '../styles/result/Result.css';
import '../styles/result/MyResults.css';

interface MyResultsProps {
  /** The server calls; a stand-in only in tests. */
  api?: MyResultsApi;
}

/** The results history: the list of handed-in papers on /my-results, one paper on /my-results/:sessionId. */
export function MyResults({ api = myResultsApi }: MyResultsProps) {
  const { sessionId } = useParams();
  return (
    <div className="result my-results">
      <StudentDetails />
      <main className="result-area">
        <div className="result-column my-results-column">
          {/* Keyed, so each paper (and each return to the list) asks the server afresh. */}
          {sessionId ? (
            <OneResult key={sessionId} sessionId={sessionId} api={api} />
          ) : (
            <ResultsList key="list" api={api} />
          )}
        </div>
      </main>
    </div>
  );
}

export default MyResults;
